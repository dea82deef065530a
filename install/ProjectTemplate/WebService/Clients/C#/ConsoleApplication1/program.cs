// A C# client of the web service {{__WS_SERVICENAME__}} (project {{__PROJECT_NAME__}}).
// The proxy class {{__WS_SERVICENAME__}} is made from the service's WSDL by the WSDL tool (the C#
// client batch writes it beside this file as {{__WS_SERVICENAME__}}.cs). Build and run with mono:
//   mcs -out:client.exe -r:System.Web.Services -r:System.Xml program.cs {{__WS_SERVICENAME__}}.cs
//   mono client.exe [url [operation]]
// url defaults to {{__WS_URL__}}:{{__WS_PORT__}}; the program calls every operation named
// Get...List (or only the one named) and prints its rows, one line each, values separated by tabs.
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
                            && parameters.Length <= 1;
            if (!listCall || (operation != null && method.Name != operation))
                continue;
            called++;
            // the request is either nothing or an empty request object
            object[] request = parameters.Length == 0
                ? null : new object[] { Activator.CreateInstance(parameters[0].ParameterType) };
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

    static ArrayList MemberValues(object item)
    {
        ArrayList values = new ArrayList();
        foreach (FieldInfo field in item.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance))
            if (!field.Name.EndsWith("Specified"))
                values.Add(field.GetValue(item));
        if (values.Count == 0)
            foreach (PropertyInfo property in item.GetType().GetProperties(BindingFlags.Public | BindingFlags.Instance))
                if (!property.Name.EndsWith("Specified"))
                    values.Add(property.GetValue(item, null));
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
        if (value is IFormattable)
            return ((IFormattable)value).ToString(null, CultureInfo.InvariantCulture);
        // a date: year, month, day, hour, minute, second, valid
        ArrayList parts = MemberValues(value);
        if (parts.Count == 7)
        {
            if ((int)parts[6] != 1)
                return "";
            return String.Format(CultureInfo.InvariantCulture, "{0:D4}-{1:D2}-{2:D2} {3:D2}:{4:D2}:{5:D2}",
                                 parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
        }
        return value.ToString();
    }
}
