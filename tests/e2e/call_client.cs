// Calls one operation of a service through the proxy class that mono's wsdl made (compiled
// together with this file) and prints the answer's rows, one a line, members separated by tabs,
// in the form of the C# batch's own console client.
//   mono call_client.exe URL OPERATION [KEY]
// or reads every row of an entry and writes each back unchanged, by its own key, printing how
// many rows it wrote:
//   mono call_client.exe URL roundtrip ENTRY
using System;
using System.Collections;
using System.Globalization;
using System.Reflection;
using System.Text;
using System.Web.Services.Protocols;

class CallClient
{
    static int Main(string[] args)
    {
        SoapHttpClientProtocol service = null;
        foreach (Type type in Assembly.GetExecutingAssembly().GetTypes())
            if (type.IsSubclassOf(typeof(SoapHttpClientProtocol)))
                service = (SoapHttpClientProtocol)Activator.CreateInstance(type);
        service.Url = args[0];
        if (args[1] == "roundtrip")
            return RoundTrip(service, args[2]);
        MethodInfo method = service.GetType().GetMethod(args[1]);
        if (method == null)
        {
            Console.Error.WriteLine("no operation " + args[1] + " in the service");
            return 1;
        }
        ParameterInfo[] parameters = method.GetParameters();
        // the key goes to the one key element, in a wrapped request or as the parameter; the
        // other elements are left out
        object[] request = Defaults(parameters);
        if (args.Length > 2 && parameters.Length > 0)
        {
            bool wrapped = parameters.Length == 1 && parameters[0].ParameterType.Name == method.Name;
            if (wrapped)
            {
                foreach (PropertyInfo property in parameters[0].ParameterType.GetProperties())
                    if (!property.Name.EndsWith("Specified"))
                    {
                        property.SetValue(request[0], Convert.ChangeType(args[2], property.PropertyType,
                                                                         CultureInfo.InvariantCulture), null);
                        break;
                    }
            }
            else
                request[0] = Convert.ChangeType(args[2], parameters[0].ParameterType,
                                                CultureInfo.InvariantCulture);
        }
        // an answer object that carries the rows or the row as its one member
        object answer = Unwrapped(method.Invoke(service, request));
        if (answer is IEnumerable && !(answer is string))
            foreach (object row in (IEnumerable)answer)
                Console.WriteLine(RowText(row));
        else if (answer != null)
            Console.WriteLine(RowText(answer));
        return 0;
    }

    // Every element left out: nothing for a reference, false for a ...Specified flag, an empty
    // object for a wrapped request.
    static object[] Defaults(ParameterInfo[] parameters)
    {
        object[] values = new object[parameters.Length];
        for (int i = 0; i < parameters.Length; i++)
            values[i] = Empty(parameters[i].ParameterType);
        return values;
    }

    static object Empty(Type type)
    {
        if (type.IsValueType || (type != typeof(string) && !type.IsArray && type.IsClass))
            return Activator.CreateInstance(type);
        return null;
    }

    // The row's member named like the parameter (the proxy names both after the XML name).
    static object MemberOf(object row, string name)
    {
        foreach (FieldInfo field in row.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance))
            if (field.Name == name)
                return field.GetValue(row);
        foreach (PropertyInfo property in row.GetType().GetProperties(BindingFlags.Public | BindingFlags.Instance))
            if (property.Name == name)
                return property.GetValue(row, null);
        return null;
    }

    // The elements of a request: each key element (a ...Specified flag true) from the row's member
    // of the same name, the element "row" the row one.
    static object ElementValue(string name, Type type, object keys, object one)
    {
        if (name == "row")
            return one;
        if (name.EndsWith("Specified"))
            return true;
        return MemberOf(keys, name);
    }

    // The arguments of a call: either the elements themselves, or one wrapped request object
    // whose properties they are, as mono's wsdl makes a document/literal operation.
    static object[] Request(MethodInfo method, object keys, object one)
    {
        ParameterInfo[] parameters = method.GetParameters();
        object[] values = new object[parameters.Length];
        for (int i = 0; i < parameters.Length; i++)
        {
            Type type = parameters[i].ParameterType;
            if (parameters.Length == 1 && type.IsClass && type != typeof(string) && !type.IsArray &&
                type.Name == method.Name)
            {
                object wrapped = Activator.CreateInstance(type);
                foreach (PropertyInfo property in type.GetProperties())
                    property.SetValue(wrapped, ElementValue(property.Name, property.PropertyType, keys, one), null);
                foreach (FieldInfo field in type.GetFields())
                    field.SetValue(wrapped, ElementValue(field.Name, field.FieldType, keys, one));
                values[i] = wrapped;
            }
            else
                values[i] = ElementValue(parameters[i].Name, type, keys, one);
        }
        return values;
    }

    static object Unwrapped(object answer)
    {
        if (answer != null && !(answer is IEnumerable) && Values(answer).Count == 1)
            return Values(answer)[0];
        return answer;
    }

    static int RoundTrip(SoapHttpClientProtocol service, string entry)
    {
        Type type = service.GetType();
        MethodInfo list = type.GetMethod("Get" + entry + "List");
        MethodInfo get = type.GetMethod("Get" + entry);
        MethodInfo update = type.GetMethod("Update" + entry);
        object rows = Unwrapped(list.Invoke(service, Defaults(list.GetParameters())));
        int written = 0;
        if (rows != null)
            foreach (object row in (IEnumerable)rows)
            {
                object one = Unwrapped(get.Invoke(service, Request(get, row, null)));
                object changed = Unwrapped(update.Invoke(service, Request(update, row, one)));
                if (Convert.ToInt32(changed, CultureInfo.InvariantCulture) != 1)
                {
                    Console.Error.WriteLine("Update" + entry + " answered " + changed);
                    return 1;
                }
                written++;
            }
        Console.WriteLine(written);
        return 0;
    }

    static string RowText(object row)
    {
        StringBuilder text = new StringBuilder();
        foreach (object value in Values(row))
        {
            if (text.Length > 0)
                text.Append('\t');
            text.Append(ValueText(value));
        }
        return text.ToString();
    }

    // The members in their declared order; a member whose ...Specified flag is false (an
    // element the answer left out: NULL) as null.
    static ArrayList Values(object item)
    {
        ArrayList values = new ArrayList();
        Type type = item.GetType();
        foreach (FieldInfo field in type.GetFields(BindingFlags.Public | BindingFlags.Instance))
            if (!field.Name.EndsWith("Specified"))
            {
                FieldInfo specified = type.GetField(field.Name + "Specified");
                bool absent = specified != null && !(bool)specified.GetValue(item);
                values.Add(absent ? null : field.GetValue(item));
            }
        if (values.Count == 0)
            foreach (PropertyInfo property in type.GetProperties(BindingFlags.Public | BindingFlags.Instance))
                if (!property.Name.EndsWith("Specified"))
                {
                    PropertyInfo specified = type.GetProperty(property.Name + "Specified");
                    bool absent = specified != null && !(bool)specified.GetValue(item, null);
                    values.Add(absent ? null : property.GetValue(item, null));
                }
        return values;
    }

    static string ValueText(object value)
    {
        if (value == null)
            return "";
        if (value is string)
            return (string)value;
        if (value is bool)
            return (bool)value ? "1" : "0";
        if (value is float)
            return ((float)value).ToString("R", CultureInfo.InvariantCulture);
        if (value is double)
            return ((double)value).ToString("R", CultureInfo.InvariantCulture);
        if (value is IFormattable)
            return ((IFormattable)value).ToString(null, CultureInfo.InvariantCulture);
        // a date: year, month, day, hour, minute, second, valid and the nanoseconds
        ArrayList parts = Values(value);
        if (parts.Count >= 7)
        {
            if (!(parts[6] is int) || (int)parts[6] != 1)
                return "";
            string text = String.Format(CultureInfo.InvariantCulture, "{0:D4}-{1:D2}-{2:D2} {3:D2}:{4:D2}:{5:D2}",
                                        parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
            if (parts.Count > 7 && parts[7] is int && (int)parts[7] != 0)
                text += String.Format(CultureInfo.InvariantCulture, ".{0:D9}", parts[7]);
            return text;
        }
        return value.ToString();
    }
}
