// A C# client of the web service {{__WS_SERVICENAME__}} (project {{__PROJECT_NAME__}}).
// The proxy class {{__WS_SERVICENAME__}} is made from the service's WSDL by the WSDL tool (the C#
// client batch writes it beside this file as {{__WS_SERVICENAME__}}.cs). Build and run with mono:
//   mcs -out:client.exe -r:System.Web.Services -r:System.Xml program.cs {{__WS_SERVICENAME__}}.cs
//   mono client.exe [url [operation]]
// url defaults to {{__WS_URL__}}:{{__WS_PORT__}}; the program calls every operation named
// Get...List (or only the one named) and prints its rows, one line each, values separated by tabs
// (NULL, an element the answer left out, as an empty value).
using System;
using System.Collections;
using System.Globalization;
using System.Reflection;
using System.Text;

class Program
{
    static int Main(string[] args)
    {
        {{__WS_SERVICENAME__}} service = new {{__WS_SERVICENAME__}}();
        service.Url = args.Length > 0 ? args[0] : "{{__WS_URL__}}:{{__WS_PORT__}}";
        string operation = args.Length > 1 ? args[1] : null;
        int called = 0;
        foreach (MethodInfo method in service.GetType().GetMethods(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly))
        {
            ParameterInfo[] parameters = method.GetParameters();
            bool listCall = method.Name.StartsWith("Get") && method.Name.EndsWith("List")
                            && !method.Name.StartsWith("Begin");
            if (!listCall || (operation != null && method.Name != operation))
                continue;
            called++;
            // every element of the request left out (start and count: every row)
            object[] request = new object[parameters.Length];
            for (int i = 0; i < parameters.Length; i++)
                if (parameters[i].ParameterType.IsValueType)
                    request[i] = Activator.CreateInstance(parameters[i].ParameterType);
                else if (parameters[i].ParameterType != typeof(string) && !parameters[i].ParameterType.IsArray)
                    request[i] = Activator.CreateInstance(parameters[i].ParameterType);
            object rows = method.Invoke(service, request);
            // an answer object carries the rows as its one member
            if (rows != null && !(rows is IEnumerable))
            {
                ArrayList members = MemberValues(rows);
                rows = members.Count == 1 ? members[0] : null;
            }
            if (operation == null)
                Console.WriteLine("# " + method.Name);
            if (rows is IEnumerable)
                foreach (object row in (IEnumerable)rows)
                    Console.WriteLine(RowText(row));
        }
        if (called == 0)
        {
            Console.Error.WriteLine("no operation " + (operation ?? "Get...List") + " in the service");
            return 1;
        }
        return 0;
    }

    // The row's members in their declared order, separated by tabs.
    static string RowText(object row)
    {
        StringBuilder text = new StringBuilder();
        foreach (object value in MemberValues(row))
        {
            if (text.Length > 0)
                text.Append('\t');
            text.Append(ValueText(value));
        }
        return text.ToString();
    }

    // The members in their declared order; a member whose ...Specified flag is false (an
    // element the answer left out: NULL) as null.
    static ArrayList MemberValues(object item)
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
        ArrayList parts = MemberValues(value);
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
